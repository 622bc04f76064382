#!/bin/bash
# The Linux guide's steps for the Debian package, as written, run at boot
# inside a booted Debian 12 (scripts/check-debian starts it with
# systemd-nspawn and reads /root/guide-steps.log afterwards). Each step's
# outcome is one "step NAME: ..." line; the system powers off at the end.
exec >/root/guide-steps.log 2>&1
cd /root || exit 1
step() { echo "step $1: $2"; }
job=morvela-copy@etc-morvela

apt-get install -y ./morvela-copy_*_amd64.deb >/dev/null && step install ok
mkdir -p /etc/morvela
cp /usr/share/doc/morvela-copy/examples/Kelvra.Config /etc/morvela/
morvela-copy -C /etc/morvela --check
step check-without-folders "exit $?"
mkdir -p /srv/scans /srv/archive
for n in 1 2 3; do
  echo "scan $n" >/srv/scans/scan-$n.pdf
  touch -d "2026-03-0$n 08:00 UTC" /srv/scans/scan-$n.pdf
done
morvela-copy -C /etc/morvela --check
step check-with-folders "exit $?"
step escape "$(systemd-escape --path /etc/morvela)"
# The guide's other schedule, every five seconds here, so that the timer
# runs (and leaves its stamp) within the test.
mkdir -p /etc/systemd/system/$job.timer.d
printf '[Timer]\nOnCalendar=\nOnCalendar=*-*-* *:*:00/5\nAccuracySec=1s\n' \
  >/etc/systemd/system/$job.timer.d/schedule.conf
systemctl daemon-reload
systemctl enable --now $job.timer 2>/dev/null
for _ in $(seq 30); do [ -e /srv/archive/scan-3.pdf ] && break; sleep 1; done
step timer-copied "$(cd /srv/archive && echo *)"
step stamp "$([ -e "/var/lib/systemd/timers/stamp-$job.timer" ] && echo 1)"
rm -r /srv/archive
systemctl start $job.service 2>/dev/null
step failed-run "$(systemctl show -P ExecMainStatus $job.service)"
step journal-name "$(journalctl --no-pager -u $job.service | grep -c 'status=2/INVALIDARGUMENT')"
step journal-line "$(journalctl --no-pager -u $job.service -o cat | grep -m1 'the target folder')"
apt-get purge -y morvela-copy >/dev/null 2>&1 && step purge ok
step left "$(find / -xdev -name '*morvela*' -not -path '/root/*' 2>/dev/null | sort | tr '\n' ' ')"
systemctl poweroff
