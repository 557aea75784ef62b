// Third parties' HTML through the guard and into the view the news window and the welcome page
// show it in, laid out at their width: whatever the guard lets through must lay out without a
// crash, in well under libFuzzer's -timeout, to a document of a sane size.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"
#include "HtmlView.h"

namespace {

// Far beyond what any guarded document needs, far below the minutes and gigabytes of the
// layouts the guard exists to prevent.
constexpr qint64 kMaxLayoutMs = 2000;
constexpr qreal kMaxWidth = 200000;
constexpr qreal kMaxHeight = 20000000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);  // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QElapsedTimer clock;
    clock.start();
    HtmlView view;
    view.ShowGuarded(Bytes(data, size));
    view.document()->setTextWidth(600);
    const QSizeF laid = view.document()->size();  // lays the whole document out
    const qint64 ms = clock.elapsed();
    if (ms > kMaxLayoutMs || laid.width() > kMaxWidth || laid.height() > kMaxHeight) {
        std::fprintf(stderr, "guarded HTML laid out in %lld ms to %.0f x %.0f\n",
                     static_cast<long long>(ms), laid.width(), laid.height());
        std::abort();
    }
    return 0;
}
