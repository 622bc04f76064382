# libFuzzer targets (MORVELA_FUZZ, the fuzz preset, scripts/fuzz): clang only,
# with AddressSanitizer and UndefinedBehaviorSanitizer, every finding fatal.
if(MORVELA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MORVELA_FUZZ needs clang (libFuzzer): use the fuzz preset")
endif()

set(morvela_fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
                       -fno-omit-frame-pointer)

# morvela_add_fuzz_target(NAME src... [LIBS lib...]): the sources under test
# are listed here, not linked from our libraries, so that they carry the
# coverage instrumentation.
function(morvela_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${morvela_fuzz_flags})
  target_link_options(${name} PRIVATE ${morvela_fuzz_flags})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
