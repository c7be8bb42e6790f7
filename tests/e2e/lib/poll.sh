# The one way the terminal scripts wait: a condition tried again and again
# for a bounded time (WAIT_SECONDS, 20 unless the script sets it), never a
# pause for the screen to go quiet.
: "${WAIT_SECONDS:=20}"

# poll COMMAND...: runs the command until it succeeds; false when
# WAIT_SECONDS pass first.
poll() {
    local deadline=$((${EPOCHREALTIME//[.,]/} + WAIT_SECONDS * 1000000))
    until "$@"; do
        ((${EPOCHREALTIME//[.,]/} < deadline)) || return 1
        sleep 0.02
    done
}
