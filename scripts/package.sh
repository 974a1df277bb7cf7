#!/usr/bin/env bash
# Builds the Debian package build/package/kiseki_<version>_<arch>.deb (install it
# with `sudo apt-get install ./build/package/kiseki_*.deb`) and, beside it, the
# browser version as a site for a school's own web server,
# build/package/kiseki-web-<version>.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${KISEKI_BUILD_PACKAGES[@]}" "${KISEKI_PACKAGE_PACKAGES[@]}"
# Debian's hardening flags, as a Debian package is built with.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset package -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build --preset package -j "$(nproc)"
rm -f build/package/kiseki_*.deb
(cd build/package && cpack -G DEB)

# Every library that a program of the package loads is named in its Depends, as
# dpkg-shlibdeps worked it out (without a version where every symbol the program
# takes is in the library's first version, as with libx11-6).
deb=$(ls build/package/kiseki_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in build/package/src/hosts/sdl/kiseki build/package/src/hosts/headless/kiseki-play; do
  for library in $(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}'); do
    owner=$(dpkg -S "/usr/lib/$multiarch/$library" 2>/dev/null || dpkg -S "/lib/$multiarch/$library") ||
      { echo "package.sh: no Debian package has $library, which ${program##*/} loads" >&2; exit 1; }
    owner=${owner%%:*}
    [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
      { echo "package.sh: ${program##*/} loads $library, but Depends ($depends) has no $owner" >&2; exit 1; }
  done
done
echo "Depends: $depends"

ensure_packages "${KISEKI_WEB_PACKAGES[@]}"
install_page_modules
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" --target kiseki-site-archive
rm -f build/package/kiseki-web-*.zip
cp build-web/kiseki-web-*.zip build/package/
echo "Built: $(ls build/package/kiseki_*.deb build/package/kiseki-web-*.zip)"
