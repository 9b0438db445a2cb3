#!/bin/sh
# new_workgroup_account.sh <file>: writes an accounts file with the installation
# account; its password is drawn from the system's random source and the file
# is created owner-only (never readable by others, not even for a moment).
set -eu
umask 077
password=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
[ "${#password}" -eq 48 ]
printf '[Accounts]\nOrvanix Services=%s\n' "$password" > "$1"
