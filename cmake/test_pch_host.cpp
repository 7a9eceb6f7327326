// Compiles the test executables' shared precompiled header once; never run.
int main() { return 0; }
