// A valid shared library without isStartupEnabled and setStartup, to stand in for a wrong file.
extern "C" int lumaplanUnrelatedExport() {
    return 7;
}
