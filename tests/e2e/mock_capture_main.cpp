// The program as it is, with the engine's fake capture devices, so that
// camera and microphone requests can be tested without hardware.
#include "app/run.hpp"

int main() { zorv::run(zorv::RunOptions{.mock_capture_devices = true}); }
