"""jieba's word list: how often each word occurs, and its part of speech.

The list is the one data file jieba/dict.txt of Debian's package python3-jieba 0.42.1 (lines
"word count tag"; MIT licence), nothing else of the package. It is read from the installed package
if there is one, else fetched with `apt-get download` into a temporary folder (no root needed; the
package lists are updated once if the download finds nothing), and checked against its sha256. The
folder HANSCRIBE_JIEBA_CACHE names, where the generators are given one, keeps a copy.

    load(cache_dir) -> {word: (count, tag)}
"""

import hashlib
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

PACKAGE = "python3-jieba"
VERSION = "0.42.1"
MEMBER_SUFFIX = "/jieba/dict.txt"
SHA256 = "7197c3211ddd98962b036cdf40324d1ea2bfaa12bd028e68faa70111a88e12a8"
FILE_NAME = "jieba_dict.txt"
COPYRIGHT = "Copyright 2012-2017 Sun Junyi"


def _fail(message):
    sys.exit(f"jieba_data: {message}")


def _good(data):
    return data is not None and hashlib.sha256(data).hexdigest() == SHA256


def _installed():
    """The bytes of the installed package's word list, or None."""
    dpkg = shutil.which("dpkg")
    if not dpkg:
        return None
    result = subprocess.run([dpkg, "-L", PACKAGE], capture_output=True, text=True)
    if result.returncode != 0:
        return None
    for path in result.stdout.splitlines():
        if path.endswith(MEMBER_SUFFIX) and os.path.isfile(path):
            with open(path, "rb") as f:
                return f.read()
    return None


def _ar_members(data):
    """(name, bytes) of each member of a Debian package, an ar archive."""
    if not data.startswith(b"!<arch>\n"):
        _fail(f"the downloaded {PACKAGE} is not a Debian package")
    at = 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58].decode().strip())
        yield name, data[at + 60:at + 60 + size]
        at += 60 + size + (size & 1)


def _member_of_package(deb):
    """The word list inside the bytes of a .deb."""
    for name, body in _ar_members(deb):
        if name.startswith("data.tar"):
            with tarfile.open(fileobj=io.BytesIO(body)) as archive:
                for info in archive:
                    if info.isfile() and info.name.endswith(MEMBER_SUFFIX):
                        return archive.extractfile(info).read()
    _fail(f"{PACKAGE} holds no file ending in {MEMBER_SUFFIX}")


def _downloaded():
    apt_get = shutil.which("apt-get")
    if not apt_get:
        _fail(f"apt-get not found: {PACKAGE} can only be fetched from Debian's archive")
    folder = tempfile.mkdtemp(prefix="hanscribe-jieba-")
    try:
        download = [apt_get, "download", PACKAGE]
        result = subprocess.run(download, cwd=folder, capture_output=True, text=True)
        if result.returncode != 0:
            subprocess.run([apt_get, "update"], capture_output=True, text=True)
            result = subprocess.run(download, cwd=folder, capture_output=True, text=True)
        if result.returncode != 0:
            _fail(f"apt-get download {PACKAGE} failed: {result.stderr.strip().splitlines()[-1:]}")
        debs = [name for name in os.listdir(folder) if name.endswith(".deb")]
        if len(debs) != 1:
            _fail(f"apt-get download {PACKAGE} left {len(debs)} packages, not one")
        with open(os.path.join(folder, debs[0]), "rb") as f:
            return _member_of_package(f.read())
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def _cached_or_fetched(cache_dir):
    cached = os.path.join(cache_dir, FILE_NAME) if cache_dir else None
    if cached and os.path.exists(cached):
        with open(cached, "rb") as f:
            data = f.read()
        if _good(data):
            return data
    data = _installed()
    if not _good(data):
        data = _downloaded()
    if not _good(data):
        _fail(f"jieba/dict.txt of {PACKAGE} {VERSION} does not have the expected sha256 {SHA256}")
    if cached:
        os.makedirs(cache_dir, exist_ok=True)
        partial = f"{cached}.{os.getpid()}"
        with open(partial, "wb") as f:
            f.write(data)
        os.replace(partial, cached)  # a generator running beside this one never reads half a file
    return data


def load(cache_dir=None):
    """Word -> (count, part-of-speech tag), for every line of the list."""
    words = {}
    for number, line in enumerate(_cached_or_fetched(cache_dir).decode("utf-8").splitlines(), 1):
        fields = line.split(" ")
        if len(fields) != 3 or not fields[1].isdigit():
            _fail(f"line {number} of the word list is not \"word count tag\": {line!r}")
        words[fields[0]] = (int(fields[1]), fields[2])
    return words


def cache_dir():
    """The cache folder the environment names, or None."""
    return os.environ.get("HANSCRIBE_JIEBA_CACHE")
