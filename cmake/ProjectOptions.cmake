# Flags every target of the project links through the INTERFACE target tarnwick_options,
# never through the global CMAKE_CXX_FLAGS.
include(CheckCXXSourceCompiles)

add_library(tarnwick_options INTERFACE)
target_compile_options(tarnwick_options INTERFACE
  -Wall -Wextra -Wpedantic
  # The figures are x87 extended arithmetic in a fixed order: no contraction into FMA,
  # no reassociation, no flush of subnormals.
  -ffp-contract=off -fno-fast-math)
if(TARNWICK_WERROR)
  target_compile_options(tarnwick_options INTERFACE -Werror)
endif()

if(TARNWICK_SANITIZE)
  set(_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=address,undefined")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=address,undefined")
  check_cxx_source_compiles("int main() { return 0; }" TARNWICK_SANITIZERS_LINK)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT TARNWICK_SANITIZERS_LINK)
    message(FATAL_ERROR "TARNWICK_SANITIZE is on but this compiler cannot link -fsanitize=address,undefined")
  endif()
  target_compile_options(tarnwick_options INTERFACE ${_sanitize_flags})
  target_link_options(tarnwick_options INTERFACE -fsanitize=address,undefined)
endif()
