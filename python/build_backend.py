"""The build backend of pyproject.toml: setuptools', asking for cmake from the package index only
where the machine has no CMake recent enough, so that a build without isolation on a machine with
its own CMake needs nothing more."""

import re
import shutil
import subprocess

from setuptools import build_meta as _setuptools
from setuptools.build_meta import *  # noqa: F401,F403 (the hooks this backend does not change)

CMAKE_MINIMUM = (3, 25)


def _has_cmake():
    cmake = shutil.which("cmake")
    if cmake is None:
        return False
    try:
        output = subprocess.run([cmake, "--version"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return False
    found = re.search(r"(\d+)\.(\d+)", output)
    return found is not None and (int(found.group(1)), int(found.group(2))) >= CMAKE_MINIMUM


def _with_cmake(requires):
    return requires if _has_cmake() else requires + ["cmake>=%d.%d" % CMAKE_MINIMUM]


def get_requires_for_build_wheel(config_settings=None):
    return _with_cmake(_setuptools.get_requires_for_build_wheel(config_settings))


def get_requires_for_build_editable(config_settings=None):
    return _with_cmake(_setuptools.get_requires_for_build_editable(config_settings))
