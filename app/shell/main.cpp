#include "AppLog.h"
#include "Application.h"
#include "InitManagement.h"
#include "RuntimeTree.h"
#include "WireOpeners.h"

#include <memory>

int main(int argc, char* argv[]) {
    // SIGHTBOX_INSTANCE_NAME lets tests run the program beside a real instance of it.
    const QString serverName = qEnvironmentVariableIsSet("SIGHTBOX_INSTANCE_NAME")
                                   ? qEnvironmentVariable("SIGHTBOX_INSTANCE_NAME")
                                   : QString::fromLatin1(Application::kServerName);
    auto application = std::make_unique<Application>(argc, argv, serverName);
    if (application->IsAnotherInstance()) {
        return 0;
    }

    // The working directory is set before anything is loaded or logged, so that the "../" paths
    // of the translations, the icon and the first log line do not depend on where the program
    // was started from.
    const RuntimeTree tree = RuntimeTree::Choose(QCoreApplication::applicationDirPath());
    QStringList notes;
    const bool entered = tree.Enter(notes);
    g_appLog.Info("Sightbox %s started in %s.", SIGHTBOX_VERSION, qPrintable(tree.workingDirectory));
    for (const QString& note : notes) {
        g_appLog.Warn("%s", qPrintable(note));
    }
    if (!entered) {
        return 0;
    }
    if (!application->IsListening()) {
        g_appLog.Warn("Cannot listen for later instances; they will start as separate instances.");
    }

    WireOpeners();
    // The manager is destroyed before the application on every path, so its teardown always runs.
    auto manager = std::make_unique<InitManagement>(application.get(), tree);
    if (!manager->Start()) {
        g_appLog.Info("Start-up ended; Sightbox exits.");
        return 0;
    }
    const int result = application->exec();
    g_appLog.Info("Sightbox exits with code %d.", result);
    return result;
}
