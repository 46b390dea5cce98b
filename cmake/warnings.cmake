# Compiler flags shared by every target of the project: warnings, sanitizers.
add_library(ov_options INTERFACE)
target_compile_options(ov_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                            -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports copies inside std::basic_string<char16_t> at -O2 as overlapping: a known
  # false positive of its restrict analysis.
  target_compile_options(ov_options INTERFACE -Wno-restrict)
endif()
if(OV_WERROR)
  target_compile_options(ov_options INTERFACE -Werror)
endif()
if(OV_SANITIZE)
  set(OV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                         -fno-omit-frame-pointer)
  target_compile_options(ov_options INTERFACE ${OV_SANITIZER_FLAGS})
  target_link_options(ov_options INTERFACE ${OV_SANITIZER_FLAGS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # One shared sanitizer runtime for the executables and the libraries they load, found
    # through the run path.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE OV_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(OV_ASAN_RUNTIME_DIR ${OV_ASAN_RUNTIME} DIRECTORY)
    target_link_options(ov_options INTERFACE -shared-libsan -Wl,-rpath,${OV_ASAN_RUNTIME_DIR})
  endif()
endif()
