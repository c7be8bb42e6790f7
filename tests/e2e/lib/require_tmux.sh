# The one rule of the scripts that drive a terminal: tmux is part of what
# the test command installs (scripts/deps.sh), so a machine without it is
# set up wrongly, and the script fails saying so instead of passing unrun.
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/deps.sh installs it)"; exit 1; }
