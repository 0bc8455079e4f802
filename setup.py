"""Builds the Python package hanscribe: its extension module comes from the project's CMake build
(python/CMakeLists.txt), so the C++ sources are listed only in CMakeLists.txt."""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def version():
    header = (ROOT / "include" / "hanscribe" / "version.h").read_text(encoding="utf-8")
    return re.search(r'^#define HANSCRIBE_VERSION "([^"]+)"', header, re.MULTILINE).group(1)


def pybind11_cmake_dir():
    try:
        import pybind11
    except ImportError:
        return None  # CMake looks for a system pybind11
    return pybind11.get_cmake_dir()


class CMakeBuild(build_ext):
    """Configures the project with HANSCRIBE_BUILD_PYTHON=ON and builds the module target into the
    place setuptools expects the extension."""

    def build_extension(self, ext):
        module_dir = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        build_dir = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DHANSCRIBE_BUILD_PYTHON=ON",
            "-DHANSCRIBE_INSTALL=OFF",
            f"-DHANSCRIBE_PYTHON_MODULE_DIR={module_dir}",
            f"-DPython_EXECUTABLE={sys.executable}",
        ]
        cmake_dir = pybind11_cmake_dir()
        if cmake_dir:
            configure.append(f"-Dpybind11_DIR={cmake_dir}")
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 2)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_hanscribe", "--parallel", jobs],
                       check=True)


setup(
    version=version(),
    package_dir={"": "python"},
    packages=["hanscribe"],
    package_data={"hanscribe": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("hanscribe._hanscribe", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build-python"}},
    zip_safe=False,
)
