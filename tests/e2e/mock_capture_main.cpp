// The program as it is, with the engine's fake capture devices, so that
// camera and microphone requests can be tested without hardware.
#include "features/windows/engine_hooks.hpp"
#include "app/run.hpp"

int main() {
  zorv::g_use_mock_capture_devices = true;
  zorv::run();
}
