/*
 * The entry point only hands control to zorv::run, which never returns.
 */
#include "lib/run.hpp"

int main() { zorv::run(); }
