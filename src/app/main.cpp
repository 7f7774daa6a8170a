/*
 * The entry point hands control to run with default options; run never returns.
 */
#include "app/run.hpp"

int main() { zorv::run(); }
