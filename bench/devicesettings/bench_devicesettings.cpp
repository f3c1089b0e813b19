// The device settings window on an online emulated camera (loopback, in-process): from the
// window's construction until every page shows the camera's reply. The camera answers each of
// the twelve reads separately, so this is the round trip of the whole conversation plus building
// the pages, as a person opening the window waits for it.

#include "BenchReport.h"
#include "DeviceSetRig.h"

#include "Application.h"

#include <QUuid>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv,
                            QStringLiteral("sightbox-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    devsettest::Rig rig;
    if (!rig.Connect()) {
        std::fprintf(stderr, "the emulated camera did not come online\n");
        return 2;
    }
    // One opening warms the caches (fonts, style pictures) as a running program has them.
    DeviceSetDlg* window = rig.Open();
    if (!rig.WaitFilled(window)) {
        std::fprintf(stderr, "the window was not filled\n");
        return 2;
    }
    rig.Close(window);

    const int runs = options.smoke ? 2 : 30;
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = bench::Clock::now();
        window = rig.Open();
        if (!rig.WaitFilled(window)) {
            std::fprintf(stderr, "the window was not filled in run %d\n", i);
            return 2;
        }
        samples.push_back(bench::secondsSince(start) * 1000.0);
        rig.Close(window);
    }
    std::vector<double> sorted = samples;
    const double median = bench::percentile(sorted, 50);
    const double p95 = bench::percentile(sorted, 95);
    bool met = bench::reportValue("devicesettings_open_filled_median", median, "ms", "value<300");
    met = bench::reportValue("devicesettings_open_filled_p95", p95, "ms", "value<300") && met;
    return met || options.smoke ? 0 : 1;
}
