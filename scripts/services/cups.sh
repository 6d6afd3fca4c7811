#!/usr/bin/env bash
# Starts a private CUPS server for the printing tests, listening on loopback
# only, with one PDF printer (cups-pdf) whose files land in a known folder.
# Idempotent: a running server is left alone, the printer is (re)created.
# There is no systemd here, so cupsd runs directly under its own configuration.
#
#   BEVARO_CUPS_DIR   server folder (default /tmp/bevaro-cups)
#   BEVARO_CUPS_PORT  port (default 63163)
# Tests reach it with CUPS_SERVER=127.0.0.1:$BEVARO_CUPS_PORT; the printer is
# "BevaroPDF" and its PDFs appear in $BEVARO_CUPS_DIR/out.
set -euo pipefail

dir="${BEVARO_CUPS_DIR:-/tmp/bevaro-cups}"
port="${BEVARO_CUPS_PORT:-63163}"
server="127.0.0.1:$port"
printer=BevaroPDF
instance=bevaro  # cups-pdf reads /etc/cups/cups-pdf-$instance.conf for cups-pdf:/$instance

for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/lib/cups/backend/cups-pdf; do
  if [ ! -x "$tool" ]; then
    echo "cups.sh: $tool is missing (packages cups, cups-client, printer-driver-cups-pdf)" >&2
    exit 1
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  # cups-pdf writes its files as the job's owner and must run as root.
  echo "cups.sh: the PDF printer needs root; the printing tests will skip" >&2
  exit 0
fi

mkdir -p "$dir"/{spool,cache,state,log,out,run}
chmod 0755 "$dir" "$dir/out"
chmod 1777 "$dir/spool/" 2>/dev/null || true

cat >"$dir/cupsd.conf" <<EOF
Listen $server
Listen $dir/run/cups.sock
ServerName 127.0.0.1
LogLevel warn
MaxLogSize 0
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow from 127.0.0.1
  </Limit>
</Policy>
EOF

cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
User lp
Group lp
EOF
touch "$dir/printers.conf" "$dir/classes.conf"
mkdir -p "$dir/ppd"

cat >"/etc/cups/cups-pdf-$instance.conf" <<EOF
Out $dir/out
AnonDirName $dir/out
Label 1
TitlePref 1
UserUMask 0022
Grp root
EOF

export CUPS_SERVER="$server"
running() { lpstat -r 2>/dev/null | grep -q "is running"; }
if ! running; then
  /usr/sbin/cupsd -c "$dir/cupsd.conf" -s "$dir/cups-files.conf"
  for _ in $(seq 1 50); do running && break; sleep 0.1; done
  if ! running; then
    echo "cups.sh: cupsd did not start (see $dir/log/error_log)" >&2
    exit 1
  fi
fi

# The PDF goes to PostScript on its way to cups-pdf; pdftocairo keeps its text
# readable for pdftotext (the default renderer turns the fonts into pictures).
/usr/sbin/lpadmin -p "$printer" -E -v "cups-pdf:/$instance" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
  -o pdftops-renderer-default=pdftocairo 2> >(grep -v "drivers are deprecated" >&2)
/usr/sbin/lpadmin -d "$printer"
