# Sourced by the scripts that make the Release build the package ships:
# Debian's hardening flags, all of them (fortified functions, relro and
# bindnow, stack protector), as a Debian package of its own would be built.
# Sets release_cmake_args for "cmake -S . -B DIR".
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
release_cmake_args=(
    -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOVREK_SANITIZE=OFF
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
)
