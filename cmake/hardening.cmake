# The hardening Debian builds its packages with: stack protection, checked string and memory
# functions, and a read-only relocation table bound at start. The sanitizer builds go without:
# they instrument the same calls themselves, and so does the fuzzing build.
option(KODAVCI_HARDENING "Build with stack protection, _FORTIFY_SOURCE and full RELRO" ON)

if(KODAVCI_HARDENING AND NOT KODAVCI_SANITIZE AND NOT KODAVCI_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-fstack-protector-strong -fstack-clash-protection)
    # _FORTIFY_SOURCE needs the optimiser; some compilers define it already, hence the -U
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
