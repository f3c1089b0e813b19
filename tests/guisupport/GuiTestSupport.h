#pragma once

// Everything a window test needs, in one include. A typical fixture:
//
//   guitest::EmulatedCameras cameras({options});   // first: the session library reads the
//   guitest::ProgramUnderTest program;              // P2P settings when it starts
//   guitest::MessageBoxResponder boxes(QMessageBox::Yes);
//   auto* window = new SomeDlg(...);  window->InitWindow();  window->show();
//   ASSERT_TRUE(QTest::qWaitFor([&] { return ...; }, 5000));
//   guitest::SaveScreenshot(window, "some_dlg_en");

#include "AccountServer.h"
#include "CutTexts.h"
#include "EmulatedCameras.h"
#include "FileDialogResponder.h"
#include "MessageBoxResponder.h"
#include "ProgramUnderTest.h"
#include "Screenshots.h"
#include "TestPatternCheck.h"
#include "WhenShown.h"
#include "WindowDriver.h"

#include <QTest>
