#!/usr/bin/env bash
# Makes the Debian package from a build folder, installs it with apt-get, checks that the tool and
# its manual page work from the system's paths, and removes the package again. Needs root and a
# machine without hanscribe installed; it changes the machine while it runs, so it is no CTest case.
# Usage: install_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

if dpkg-query -W -f='${Status}' hanscribe 2>/dev/null | grep -q installed; then
  echo 'hanscribe is installed already: remove it first'
  exit 1
fi
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/hanscribe_*_amd64.deb)
apt-get -o DPkg::Lock::Timeout=600 install -y "$deb" >/dev/null
trap 'apt-get -o DPkg::Lock::Timeout=600 purge -y hanscribe >/dev/null' EXIT

# The licence and the data notice are the package's copyright file; the maintainer has an address.
grep -q 'MIT License' /usr/share/doc/hanscribe/copyright || { echo 'no licence in the copyright file'; exit 1; }
grep -q 'Unihan' /usr/share/doc/hanscribe/copyright || { echo 'no data notice in the copyright file'; exit 1; }
[[ $(dpkg-query -W -f='${Maintainer}' hanscribe) == *'<'*@*'>' ]] || { echo 'the maintainer has no address'; exit 1; }

got=$(hanscribe 中国 </dev/null)
[[ $got == 'zhōng guó ' ]] || { echo "hanscribe 中国 printed '$got'"; exit 1; }
got=$(hanscribe-text 他在银行工作 </dev/null)
[[ $got == 'tā zài yín háng gōng zuò' ]] || { echo "hanscribe-text 他在银行工作 printed '$got'"; exit 1; }
[[ -f /usr/share/bash-completion/completions/hanscribe-text ]] || { echo 'no completion for hanscribe-text'; exit 1; }
# Minimal Debian images tell dpkg to leave out manual pages, or have no man.
if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo 'dpkg leaves out /usr/share/man here: manual page not checked'
elif ! command -v man >/dev/null; then
  echo 'no man here: manual page not checked'
else
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man hanscribe)
  [[ $page == *'zhōng guó'* ]] || { echo 'man hanscribe did not show the page'; exit 1; }
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man hanscribe-text)
  [[ $page == *'yín háng'* ]] || { echo 'man hanscribe-text did not show the page'; exit 1; }
fi
echo 'Debian package installed and worked'
