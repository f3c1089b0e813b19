# seed_local_device_list TREE USER CAMERAS_TXT
# Gives a local-mode user whose camera list is empty the demo cameras, so that the first start
# shows them. The passwords are written in the legacy readable form, which the program reads and
# replaces by its sealed form the first time it saves the list (at once, when the list is shown).
seed_local_device_list() {
  local tree="$1" user="$2" cameras="$3"
  local dir="$tree/conf/$user" list
  list="$dir/device_list.ini"
  if [ -s "$list" ] && grep -q '^groups=[1-9]' "$list"; then
    return 0
  fi
  mkdir -p "$dir"
  chmod 700 "$dir"
  local count=0 body="" uid name password stored
  while IFS= read -r line; do
    # camera 1: uid ABC...  name "Demo H.264"  password secret
    [[ "$line" =~ ^camera\ [0-9]+:\ uid\ ([A-Z0-9]+)\ \ name\ \"(.*)\"\ \ password\ (.*)$ ]] || continue
    uid="${BASH_REMATCH[1]}"; name="${BASH_REMATCH[2]}"; password="${BASH_REMATCH[3]}"
    stored=$(printf '%s' "$password" | base64 -w0 | od -An -tx1 | tr -d ' \n')
    body+=$'\n'"[group$count]"$'\n'"name=$name"$'\n'"uid=$uid"$'\n'"password=$stored"$'\n'
    count=$((count + 1))
  done <"$cameras"
  [ "$count" -gt 0 ] || return 0
  (umask 077; printf '[General]\ngroups=%d\n%s' "$count" "$body" >"$list")
  echo "run: the local list of \"$user\" now holds the $count demo cameras."
}
