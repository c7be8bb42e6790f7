# The trees the loading benchmarks share. Sourced.
# Directories of a hundred files under top directories of a hundred each;
# half the names fit 8.3, half are longer and are kept beside their records.
make_tree() {  # make_tree DIR FILES
  local tree=$1 dirs=$(($2 / 100)) top sub
  for ((top = 0; top * 100 < dirs; top++)); do
    for ((sub = 0; sub < 100 && top * 100 + sub < dirs; sub++)); do
      mkdir -p "$tree/TOP$top/dir_$sub"
      (cd "$tree/TOP$top/dir_$sub" && touch FILE{00..49}.DAT long_file_name_{00..49}.text)
    done
  done
}
