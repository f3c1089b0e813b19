#include "WireOpeners.h"

#include "FileBrowseDlg.h"
#include "InitManagement.h"
#include "Openers.h"
#include "SystemSetDlg.h"

// Each subsystem wires its own windows here, one block each.
void WireOpeners() {
    [[maybe_unused]] Openers& openers = GetOpeners();

    // Recordings browser.
    openers.openFileBrowse = [](QWidget* parent, const QList<QPair<QString, QString>>& cameras) {
        FileBrowseDlg::Open(parent, cameras);
    };

    // System settings.
    openers.openSystemSet = [](QWidget* parent) {
        SystemSetDlg::Run(g_initManagement ? g_initManagement->GetAccountThread() : nullptr, parent);
    };
}
