# Where the other presets build, for the tests and benchmarks that run
# those builds' programs and packages here: the Windows ones under Wine,
# the arm64 one through qemu. A test of a build that is not there skips.
set(SPHERE_BUILDS "${PROJECT_SOURCE_DIR}/build" CACHE PATH
    "The folder holding the windows, windows-x64 and arm64 builds")
set(SPHERE_WINDOWS_BUILD ${SPHERE_BUILDS}/windows)
set(SPHERE_WINDOWS_X64_BUILD ${SPHERE_BUILDS}/windows-x64)
set(SPHERE_ARM64_BUILD ${SPHERE_BUILDS}/arm64)
