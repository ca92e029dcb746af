// The program tarnwick: start-up, the windows' event loop and shutdown.
//
// Order: the application object first, so that message boxes work; then the driver
// connection, which ends the process itself (exit code 0) after showing why it could not
// open; then the processor check; then the windows and the event loop. On the way out the
// connection closes before the application object destroys the windows. Every path ends
// with exit code 0.

#include <cstdlib>
#include <exception>
#include <iostream>

#include "driver/live_counters.h"
#include "driver/msr_interface.h"
#include "driver/processor_check.h"
#include "engine/measurement_state.h"
#include "platform/linux_platform.h"
#include "ui/about/about_window.h"
#include "ui/main_window/form1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/exception.h"

namespace {

using tarnwick::ui::TApplication;
using tarnwick::ui::TForm1;
using tarnwick::ui::TForm2;

// The measurement's one record, alive for the whole process.
tarnwick::engine::MeasurementState measurementState;

// The two windows; the application object owns them.
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;

int WinMain(TApplication& Application, tarnwick::platform::Processor& cpu,
            tarnwick::engine::CounterAccess& counters) {
    if (!tarnwick::driver::CheckProcessor(cpu, Application)) return 0;
    try {
        Application.Initialize();
        Application.SetTitle("Tarnwick");
        Form1 = &Application.CreateForm<TForm1>(measurementState, counters, [] { Form2->Show(); });
        Form2 = &Application.CreateForm<TForm2>([] { Form1->SetEnabled(true); });
        Application.Run();
    } catch (const std::exception& exception) {
        // The toolkit's and the standard library's exceptions carry a message worth showing.
        Application.ShowException(exception);
    } catch (...) {
        Application.ShowException(tarnwick::ui::Exception(""));
    }
    return 0;
}

// Qt ends the process with an abort when it finds no display; say what is missing instead.
bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::cerr << "tarnwick: no display to open the window on (DISPLAY is not set); "
                     "tarnwick-stat shows the same figures in a terminal\n";
        return 1;
    }
    TApplication Application(argc, argv);
    tarnwick::platform::LinuxPlatform platform;
    tarnwick::driver::MSRInterface MsrConnection(platform, Application);
    tarnwick::driver::LiveCounters counters(MsrConnection, platform);
    return WinMain(Application, platform, counters);
}
