# Sourced by the scripts that make the Release build the package ships:
# Debian's hardening flags, all of them (fortified functions, relro and
# bindnow, stack protector), as a Debian package of its own would be built.
# release_args BUILDDIR sets release_cmake_args for "cmake -S . -B BUILDDIR";
# the build folder's own path is mapped away (as dpkg-buildflags maps the
# source's), so that the binaries do not depend on where they were built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
release_args() {
    local build
    build=$(mkdir -p "$1" && cd "$1" && pwd)
    release_cmake_args=(
        -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOVREK_SANITIZE=OFF
        "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$build=build"
        "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
    )
}
