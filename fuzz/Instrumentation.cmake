# Included before the core is added: the core and the fuzzers are compiled with libFuzzer's
# coverage instrumentation and the address + undefined-behaviour sanitizers, and any sanitizer
# report ends the run (a fuzzer that went on after one would hide the input that caused it).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzzers need clang (libFuzzer); use the preset 'fuzz'.")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
