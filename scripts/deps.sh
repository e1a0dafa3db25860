# Sourced by build.sh and test.sh: makes sure the Debian packages NOLU builds with are installed.
# As root it installs what is missing; otherwise it prints the apt-get line to run and stops.

nolu_packages=(
    cmake ninja-build g++ pkg-config clang-format
    clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source juce-tools
    libasound2-dev libfreetype-dev libfontconfig1-dev libgl-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    xvfb xauth
)

nolu_ensure_packages() {
    local missing=()
    local package
    for package in "${nolu_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done

    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -ne 0 ]; then
        echo "NOLU needs these Debian packages. Install them, then run this command again:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi

    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
