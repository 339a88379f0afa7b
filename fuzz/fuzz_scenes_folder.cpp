// Where the crowd fuzzer finds its scene fixtures, given by the build. In a
// file of its own, so the clone's path reaches this one compile only and the
// compiler cache serves the fuzzer's own file to clones in other folders.
const char* FuzzScenesFolder() { return VLTR_FUZZ_SCENES; }
