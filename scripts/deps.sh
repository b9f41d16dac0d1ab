# Sourced by the build scripts: installs the Debian packages the build needs when they are missing.
tessera_packages="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev python3-pymatgen python3-spglib python3-gemmi python3-cctbx python3-scipy python3-numpy parallel grace minpack-dev gfortran libxy-bin python3-xrayutilities fityk qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libglu1-mesa-dev libqt6opengl6-dev xvfb xauth libgl1-mesa-dri python3-ezdxf fonts-dejavu-core python3-vtk9 p7zip-full ncompress poppler-utils librsvg2-bin python3-pil libxrl-dev python3-xraylib"
# Installed without recommended packages: ghostscript's recommended fonts would become fontconfig's
# monospace font and change the GUI layer's golden images.
tessera_plain_packages="ghostscript"
tessera_missing=""
for p in $tessera_packages $tessera_plain_packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || tessera_missing="$tessera_missing $p"
done
if [ -n "$tessera_missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$tessera_missing"
    apt-get update -qq
    tessera_rest=""
    for p in $tessera_missing; do
      case " $tessera_plain_packages " in
        *" $p "*) DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" ;;
        *) tessera_rest="$tessera_rest $p" ;;
      esac
    done
    [ -z "$tessera_rest" ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $tessera_rest
  else
    echo "Missing Debian packages:$tessera_missing"
    echo "Install them with: sudo apt-get install$tessera_missing"
    exit 1
  fi
fi
