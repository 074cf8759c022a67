# The hardening Debian builds its packages with, for everything the packages ship (the
# folder that includes this): stack protector, fortified libc calls, read-only
# relocations bound at start. Position-independent executables are the compiler's
# default on Debian. Left out in sanitizer and fuzzer builds, which bring their own
# checks and do not combine with fortified calls.
option(QRVL_HARDEN "Build the programs with the distribution's hardening flags" ON)
if(QRVL_HARDEN AND NOT QRVL_SANITIZE AND NOT QRVL_BUILD_FUZZERS AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckCXXCompilerFlag)
    add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    foreach(flag -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "QRVL_HAS${flag}" supported)
        check_cxx_compiler_flag(${flag} ${supported})
        if(${supported})
            add_compile_options(${flag})
        endif()
    endforeach()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
