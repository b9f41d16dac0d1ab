# Sourced by the build scripts: installs the Debian packages the build needs when they are missing.
tessera_packages="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev python3-pymatgen python3-spglib python3-gemmi python3-cctbx python3-scipy python3-numpy parallel grace minpack-dev gfortran libxy-bin python3-xrayutilities fityk qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libglu1-mesa-dev libqt6opengl6-dev xvfb xauth fonts-dejavu-core python3-vtk9 p7zip-full ncompress ghostscript poppler-utils librsvg2-bin python3-pil python3-ezdxf"
tessera_missing=""
for p in $tessera_packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || tessera_missing="$tessera_missing $p"
done
if [ -n "$tessera_missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$tessera_missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $tessera_missing
  else
    echo "Missing Debian packages:$tessera_missing"
    echo "Install them with: sudo apt-get install$tessera_missing"
    exit 1
  fi
fi
