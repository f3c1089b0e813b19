# The account server beside the demo cameras (sourced by scripts/run).
#
# start_demo_account TREE CAMERA_LIST starts sightbox-accountd from TREE/bin on a free loopback
# port, with the demo account "demo@example.com" whose camera list holds the cameras printed in
# CAMERA_LIST (camsim's "camera N: uid ... name ... password ..." lines). It sets account_pid,
# exports SIGHTBOX_ACCOUNT_SERVER and SIGHTBOX_ACCOUNT_CA_FILE for the program, fills a fresh
# tree's login window with the demo login and prints it. The caller stops account_pid.

start_demo_account() {
  local tree="$1" camera_list="$2"
  # The server's state (database, keys, certificate, outbox of recovery mails) stays in
  # temp/demo-account; the demo password is made once, at random, and kept there too.
  local account_state="$tree/temp/demo-account"
  local account_log="$tree/log/demo-account.log"
  local account_out="$account_state/listening.txt"
  local demo_user="demo@example.com" demo_password uid name password account_url account_ca login_ini
  mkdir -p "$account_state"
  chmod 700 "$account_state"
  if [ ! -s "$account_state/demo-password.txt" ]; then
    (umask 077; head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12 >"$account_state/demo-password.txt")
  fi
  demo_password=$(cat "$account_state/demo-password.txt")
  demo_accountd() { "$tree/bin/sightbox-accountd" --state "$account_state" "$@" 2>>"$account_log"; }
  printf '%s\n' "$demo_password" | demo_accountd add-user "$demo_user" >/dev/null ||
    grep -q "exists" "$account_log" || { echo "run: cannot create the demo account:"; tail -5 "$account_log"; exit 1; }
  while read -r _ _ _ uid _ rest; do
    name=$(sed -n 's/^"\(.*\)"  password .*/\1/p' <<<"$rest")
    password=${rest##*  password }
    # A camera already in the list keeps its entry (the emulator keeps its UID and password).
    printf '%s\n' "$password" | demo_accountd add-camera "$demo_user" "$uid" "$name" >/dev/null 2>&1 || true
  done < <(grep '^camera [0-9]*: uid' "$camera_list")

  : >"$account_out"
  "$tree/bin/sightbox-accountd" --state "$account_state" --listen 127.0.0.1:0 \
      </dev/null >"$account_out" 2>>"$account_log" &
  account_pid=$!
  for _ in $(seq 1 100); do
    grep -q 'listening on' "$account_out" && break
    kill -0 "$account_pid" 2>/dev/null || { echo "run: the account server did not start:"; tail -5 "$account_log"; exit 1; }
    sleep 0.2
  done
  account_url=$(sed -n 's/.*listening on //p' "$account_out")
  account_ca=$(sed -n 's/.*trust certificate //p' "$account_out")
  [ -n "$account_url" ] || { echo "run: the account server did not start:"; tail -5 "$account_log"; exit 1; }
  export SIGHTBOX_ACCOUNT_SERVER="$account_url" SIGHTBOX_ACCOUNT_CA_FILE="$account_ca"

  # A fresh tree's login window comes up with the demo login filled in (kept in conf/login.ini the
  # way the program keeps a remembered password; the program seals it when it writes the file).
  login_ini="$tree/conf/login.ini"
  if ! grep -q '^username=' "$login_ini" 2>/dev/null; then
    (umask 077; printf '[General]\nusername=%s\npassword=%s\nrememberpwd=true\nautologin=false\nlocalmode=false\n' \
        "$demo_user" "$(printf '%s' "$demo_password" | base64 -w0 | od -An -tx1 | tr -d ' \n')" >"$login_ini")
  fi
  echo "run: account server $account_url (certificate $account_ca, recovery mails in $account_state/outbox)"
  echo "run: demo login: user $demo_user  password $demo_password  (or tick Local mode to work without the server)"
}
