# The replay runs through the shipped DAn_Standard and DAq_Simulator modules of the program folder.
target_compile_definitions(bench_RunReplayBench PRIVATE VARNEX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_RunReplayBench DAn_Standard DAq_Simulator)
