# Sourced by the other scripts: installs the Debian packages that are missing.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program and its tests needs: gettext builds the message
# catalogues; the install test reads the man pages with man, checks them with
# mandoc, and makes a Japanese locale from the locales package's sources.
# cairo writes the vector picture's PDF in Noto Sans CJK JP, and the tests read
# the SVG and PDF back with rsvg-convert, poppler's tools and qpdf.
KISEKI_BUILD_PACKAGES=(cmake make g++ pkg-config libgtest-dev unifont libsdl2-dev libx11-dev libpng-dev zlib1g-dev libgif-dev nlohmann-json3-dev scdoc
                       gettext man-db mandoc locales libcairo2-dev fonts-noto-cjk librsvg2-bin poppler-utils qpdf)

# What the clean-tree check (scripts/clean_tree.sh) and the format check, which
# read the checkout, need.
KISEKI_CHECKOUT_PACKAGES=(git)

# What the format check (scripts/check_format.sh) needs: clang-format, the
# version the project's files are written in (Debian bookworm's, 14); and node
# and npm (Debian's, where the machine has none of its own) for the page's
# prettier and eslint, which install_page_modules puts into web/.
KISEKI_FORMAT_PACKAGES=(clang-format)
command -v node >/dev/null || KISEKI_FORMAT_PACKAGES+=(nodejs)
command -v npm >/dev/null || KISEKI_FORMAT_PACKAGES+=(npm)

# What the window test needs besides: a virtual X display, typed keys, screenshots,
# a list of the windows and the X11 client libraries for its helpers (closing the
# window, key storms through XTest), and xclip to read what F10 puts on the
# clipboard. xvfb only recommends the X fonts, without which SDL's message box
# for a fatal fault cannot open.
KISEKI_WINDOW_TEST_PACKAGES=(xvfb xfonts-base xdotool imagemagick x11-utils libx11-dev libxtst-dev xclip)

# What scripts/package.sh needs besides: dpkg-shlibdeps works out the package's
# dependencies, and CPack asks `file` which files are programs.
KISEKI_PACKAGE_PACKAGES=(dpkg-dev file)

# What the fuzz targets (scripts/fuzz.sh) need besides: clang with libFuzzer and
# the sanitizers' runtime, and the libraries their checks read files back with.
KISEKI_FUZZ_PACKAGES=(clang libclang-rt-14-dev libpng-dev libgif-dev nlohmann-json3-dev)

# What building the browser version needs besides: Debian's emscripten, and node
# and npm (Debian's, where the machine has none of its own) for the page's GIF
# encoder, which install_page_modules puts into web/ from web/package-lock.json.
KISEKI_WEB_PACKAGES=(emscripten)
command -v node >/dev/null || KISEKI_WEB_PACKAGES+=(nodejs)
command -v npm >/dev/null || KISEKI_WEB_PACKAGES+=(npm)
install_page_modules() { (cd web && npm ci --no-audit --no-fund --loglevel=error); }

# What the browser tests need besides: Debian's Chromium, a Java runtime for the
# HTML checker (vnu.jar, from tests/web/package-lock.json), and the Japanese font
# a pupil's device lays the page out in (Noto Sans CJK JP, as ChromeOS has), not
# GNU Unifont, the only other CJK font here. The tests take the layout's sizes
# from what the page measures, so other fonts beside it do no harm.
KISEKI_WEB_TEST_PACKAGES=(chromium default-jre-headless fonts-noto-cjk)
