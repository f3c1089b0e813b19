// The account client's cost over the network's own: a camera-list request through the client
// (session check, request, parse, emission) against two bare HTTPS requests to the same server on
// a kept-alive connection; and the parse and emission of a 999-camera answer.

#include "AccountReply.h"
#include "AccountServerProcess.h"
#include "AccountThread.h"
#include "BenchReport.h"

#include <QApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

// Runs the event loop until `done` is true or 10 s have passed.
template <typename Done>
bool Await(Done done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(0);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(10000);
    if (!done()) {
        loop.exec();
    }
    return done();
}

double Median(std::vector<double> samples) {
    return bench::percentile(samples, 50);
}

QByteArray ListOf(int count) {
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>";
    for (int i = 0; i < count; ++i) {
        body += QStringLiteral("<device><deviceName>Caméra %1 entrée</deviceName><deviceUID>ABCD-%2-EFGHI</deviceUID>"
                               "<devicePwd>pw%1</devicePwd></device>")
                    .arg(i)
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    return body + "</root>";
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    qRegisterMetaType<const DeviceAttribute*>("const DeviceAttribute*");
    bool met = true;

    accounttest::AccountServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_account_client: %s\n", server.error().c_str());
        return 1;
    }
    const int cameras = options.smoke ? 2 : 20;
    server.addUser("bench@example.org", "secret1");
    for (int i = 0; i < cameras; ++i) {
        char uid[32];
        std::snprintf(uid, sizeof uid, "BNCH-%06d-AAAAA", i);
        server.addCamera("bench@example.org", uid, "Camera " + std::to_string(i), "pw");
    }
    const QString base = QString::fromStdString(server.baseUrl());
    const QString caFile = QString::fromStdString(server.caFile());

    AccountThread client(base, caFile);
    int results = 0;
    int lastLogin = 1;
    int lastCount = -1;
    QObject::connect(&client, &AccountThread::LoginResult, [&](int result) { lastLogin = result; ++results; });
    QObject::connect(&client, &AccountThread::QueryDeviceList, [&](const DeviceAttribute*, int count) {
        lastCount = count;
        ++results;
    });
    client.Login(QStringLiteral("bench@example.org"), AccountPassword(QStringLiteral("secret1")), false);
    if (!Await([&] { return results == 1; }) || lastLogin != 0) {
        std::fprintf(stderr, "bench_account_client: login failed (%d)\n", lastLogin);
        return 1;
    }

    const int rounds = options.smoke ? 3 : 200;
    const int warmup = options.smoke ? 1 : 10;
    std::vector<double> ours;
    for (int i = 0; i < warmup + rounds; ++i) {
        const int before = results;
        const auto start = bench::Clock::now();
        client.RequestDeviceList();
        if (!Await([&] { return results > before; }) || lastCount != cameras) {
            std::fprintf(stderr, "bench_account_client: list failed (%d)\n", lastCount);
            return 1;
        }
        if (i >= warmup) {
            ours.push_back(bench::secondsSince(start) * 1000.0);
        }
    }

    // The anchor: the same two round trips with nothing of the client around them.
    QNetworkAccessManager bare;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(caFile));
    QNetworkRequest request(QUrl(base + QStringLiteral("/UserAccount/getSession.php")));
    request.setSslConfiguration(tls);

    std::vector<double> anchor;
    for (int i = 0; i < warmup + rounds; ++i) {
        const auto start = bench::Clock::now();
        for (int get = 0; get < 2; ++get) {
            QNetworkReply* reply = bare.get(request);
            if (!Await([&] { return reply->isFinished(); }) || reply->error() != QNetworkReply::NoError) {
                std::fprintf(stderr, "bench_account_client: bare request failed\n");
                return 1;
            }
            reply->readAll();
            reply->deleteLater();
        }
        if (i >= warmup) {
            anchor.push_back(bench::secondsSince(start) * 1000.0);
        }
    }
    met &= bench::report("account_device_list_request", Median(ours), Median(anchor), "ms", "<=1.5");

    // 999 cameras: parsed into the client's kind of array and handed to a receiver that reads them.
    const QByteArray body = ListOf(AccountThread::kMaxDevices);
    std::vector<DeviceAttribute> records(AccountThread::kMaxDevices);
    size_t touched = 0;
    QObject::connect(&client, &AccountThread::QueryDeviceList, [&](const DeviceAttribute* list, int count) {
        for (int i = 0; list && i < count; ++i) {
            touched += static_cast<unsigned char>(list[i].uid[0]);
        }
    });
    std::vector<double> parse;
    for (int i = 0; i < (options.smoke ? 2 : 50); ++i) {
        const auto start = bench::Clock::now();
        const AccountReply::DeviceListOutcome outcome =
            AccountReply::ParseDeviceList(body, records.data(), AccountThread::kMaxDevices);
        emit client.QueryDeviceList(records.data(), outcome.count);
        parse.push_back(bench::secondsSince(start) * 1000.0);
        if (outcome.count != AccountThread::kMaxDevices) {
            std::fprintf(stderr, "bench_account_client: parsed %d cameras\n", outcome.count);
            return 1;
        }
    }
    met &= bench::reportValue("account_device_list_999_parse", Median(parse), "ms", "value<20");
    std::printf("# %zu list bytes, checksum %zu\n", static_cast<size_t>(body.size()), touched);
    // A smoke run proves the benchmark still runs; its few samples judge nothing.
    return (met || options.smoke) ? 0 : 1;
}
