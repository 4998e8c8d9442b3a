# Shared by scripts/demo and scripts/screenshots (sourced, not run): the demo's
# deployment values and build, its database, the broker, the mail server for
# problem reports and the simulated controllers. Expects $root; everything started here is stopped, and the
# temporary folder $run_dir removed, when the sourcing script exits.

broker_user=dem
broker_password=demo2024
# TV0004 and TV0005 belong to no account in the seed: free for a new
# registration or for adding a controller, and live like the others.
serials=(TV0001 TV0002 TV0003 TV0004 TV0005)
schematics=(1 10 20 15 11)   # each demo controller on a schematic of its own
bin="$root/build/demo"
# The mail account of the seed's MailSenders row, and where its mail is kept.
smtp_port=2525
smtp_user=reports@termovia.local
smtp_password=demo-smtp-2024
mail_dir="$root/build/demo/mail"

run_dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$run_dir"
}
trap cleanup EXIT

# demo_build: builds build/demo with the demo's broker and installer values.
# The demo's mail server is a plain one on this machine, and the seed's sender
# row logs in: a login goes out without TLS only when TLS is off.
demo_build() {
  "$root/scripts/build" demo --no-warn-unused-cli \
    -DTERMOVIA_BROKER_PORT=8883 -DTERMOVIA_BROKER_USER=$broker_user \
    -DTERMOVIA_BROKER_PASSWORD=$broker_password \
    -DTERMOVIA_INSTALLER_USER=servis -DTERMOVIA_INSTALLER_PASSWORD=servis1234 \
    -DTERMOVIA_INSTALLER_LOGIN=ON -DTERMOVIA_SMTP_TLS=off
}

# demo_create_database FILE: the schema and the demo seed in a new SQLite file.
demo_create_database() {
  mkdir -p "$(dirname "$1")"
  sqlite3 -bail "$1" < "$root/db/sqlite/schema.sql"
  sqlite3 -bail "$1" < "$root/db/sqlite/demo-seed.sql"
}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# free_port: a loopback port nobody listens on right now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# demo_start_broker PORT: mosquitto on 127.0.0.1:PORT with the demo credentials;
# returns once the port accepts connections (non-zero when it never does).
demo_start_broker() {
  local port=$1
  mosquitto_passwd -c -b "$run_dir/passwd" $broker_user $broker_password
  cat > "$run_dir/mosquitto.conf" <<CONF
listener $port 127.0.0.1
persistence false
allow_anonymous false
password_file $run_dir/passwd
user root
log_dest file $run_dir/mosquitto.log
CONF
  mosquitto -c "$run_dir/mosquitto.conf" &
  pids+=($!)
  for _ in $(seq 50); do port_open "$port" && return 0; sleep 0.1; done
  echo "the broker did not open 127.0.0.1:$port; see its log:" >&2
  cat "$run_dir/mosquitto.log" >&2 || true
  return 1
}

# demo_start_mail_server: an SMTP server on 127.0.0.1:$smtp_port that accepts
# the seed's account and writes every message to $mail_dir.
demo_start_mail_server() {
  mkdir -p "$mail_dir"
  /usr/bin/python3 "$root/tools/mail-sink/mail_sink.py" --port $smtp_port --out "$mail_dir" \
    --user $smtp_user --password $smtp_password > "$run_dir/mail-sink.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do port_open $smtp_port && return 0; sleep 0.1; done
  echo "the mail server did not open 127.0.0.1:$smtp_port; see its log:" >&2
  cat "$run_dir/mail-sink.log" >&2 || true
  return 1
}

# demo_start_simulator PORT: the simulated demo controllers on that broker.
demo_start_simulator() {
  local args=(--host 127.0.0.1 --port "$1" --user $broker_user --password $broker_password)
  # A few weekly schedule entries on every demo controller (mask Monday 64 .. Sunday 1, hour, minute,
  # output, state, temperature), on outputs the demo layouts show.
  args+=(--schedule 80,6,30,3,1,55 --schedule 80,22,0,3,0,40 --schedule 3,8,15,4,1,45 --schedule 64,17,45,3,1,60)
  for i in "${!serials[@]}"; do args+=(--serial "${serials[$i]}" --schematic "${schematics[$i]}"); done
  "$bin/tools/controller-sim/controller-sim" "${args[@]}" > "$run_dir/controller-sim.log" 2>&1 &
  pids+=($!)
}
