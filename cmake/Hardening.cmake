# The hardening flags of a Debian package build (dpkg-buildflags with
# hardening=+all), for the release configurations (Release, RelWithDebInfo,
# MinSizeRel); a Debug build keeps plain flags. Included before any target
# is made, so every target, the program variants and the tests too, is
# built the way the package is.
#   - _FORTIFY_SOURCE=2: checked versions of the string and memory functions
#     where the compiler knows the buffer sizes (needs optimisation);
#   - stack protector (strong) and stack clash protection;
#   - format strings that cannot be checked are errors;
#   - position-independent executables;
#   - full RELRO: relocations read-only after start (-z relro) and every
#     symbol bound at start (-z now), so the GOT can be read-only too;
#   - on x86-64, control-flow protection (CET).
option(ZORV_HARDENING "Build release configurations with the hardening flags of a Debian package" ON)

if(ZORV_HARDENING)
  set(_release "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  set(_c_cxx "$<COMPILE_LANGUAGE:C,CXX>")
  # A toolchain may define its own level (Ubuntu's defines 3): set ours
  # without a redefinition warning.
  add_compile_options(
    "$<$<AND:${_release},${_c_cxx}>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
    "$<$<AND:${_release},${_c_cxx}>:-fstack-protector-strong;-fstack-clash-protection>"
    "$<$<AND:${_release},${_c_cxx}>:-Wformat;-Werror=format-security>")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    add_compile_options("$<$<AND:${_release},${_c_cxx}>:-fcf-protection>")
  endif()
  add_link_options("$<${_release}:LINKER:-z,relro;LINKER:-z,now>")

  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
