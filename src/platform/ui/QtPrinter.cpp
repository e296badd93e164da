/*
 * Implements the global printer over Qt. A system printer entry prints through QPrinter. The
 * trailing PDF entry renders through QPdfWriter into a memory buffer, which EndDoc writes to the
 * target file. Geometry is measured per printer and orientation and cached. A job runs BeginDoc,
 * then DrawPage or DrawPageAt with NewPage between pages, then EndDoc or Abort; Job owns the
 * devices and the painter for that span.
 */
#include "platform/ui/QtPrinter.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/PathParts.h"
#include "platform/ui/DisplayListPainter.h"
#include "platform/ui/PaperNames.h"

namespace {

// The PDF printer's resolution, used both for its geometry and for the writer.
constexpr int PdfResolution = 600;

QPageSize LocalePaper() {
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                         : QPageSize::A4);
}


// One metrics object is shared by every device, and UninstallQtPrinter clears it.
QtTextMetrics& SharedMetrics() {
    static QtTextMetrics metrics;
    return metrics;
}

QString SafeFileStem(const WideString& title) {
    QString stem = QString::fromStdU16String(title).trimmed();
    // An empty or "<Unknown>" title gets a fixed stem instead.
    if (stem.isEmpty() || stem == QLatin1String("<Unknown>")) return QStringLiteral("kinsgrove");
    // Slashes, backslashes and control characters become underscores, so "Q1/Q2" gives "Q1_Q2".
    for (QChar& c : stem)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32) c = QLatin1Char('_');
    return stem;
}

} // namespace

// Everything one print job owns, from BeginDoc until EndDoc or Abort moves it out of job_. Only
// one of printer or writer is set.
struct QtPrinterDevice::Job {
    std::unique_ptr<QPrinter> printer;   // a system printer
    QBuffer buffer;                      // the PDF printer's file
    std::unique_ptr<QPdfWriter> writer;
    // Declared after the devices, so it is destroyed before the printer or writer it paints on.
    QPainter painter;
    std::string target;
    Geometry geometry;
};

QtPrinterDevice::QtPrinterDevice() = default;
QtPrinterDevice::~QtPrinterDevice() {
    // Destroying the device with a job open aborts the job, so no PDF file is written.
    if (job_) Abort();
}

int QtPrinterDevice::SystemPrinterCount() const {
    if (systemPrinters_ < 0) systemPrinters_ = int(QPrinterInfo::availablePrinters().size());
    return systemPrinters_;
}

int QtPrinterDevice::SystemPrinterIndex() const {
    const int i = CurrentPrinterIndex();
    // An index at or past the system count means the PDF printer, which is reported as -1.
    return i < SystemPrinterCount() ? i : -1;
}

void QtPrinterDevice::Refresh() {
    systemPrinters_ = -1;
    // -2 matches no index, not even the PDF printer's -1, so the next geometry request measures
    // again.
    cachedIndex_ = -2;
}

int QtPrinterDevice::PrinterCount() const { return SystemPrinterCount() + 1; }

bool QtPrinterDevice::IsPdfPrinter() const { return SystemPrinterIndex() < 0; }

QtPrinterDevice::Geometry QtPrinterDevice::CurrentGeometry() const {
    // Layout asks for the metrics on every line: ask the printer service once per printer.
    const int index = SystemPrinterIndex();
    if (index != cachedIndex_ || orientation_ != cachedOrientation_) {
        cached_ = MeasureGeometry(index);
        cachedIndex_ = index;
        cachedOrientation_ = orientation_;
    }
    return cached_;
}

QtPrinterDevice::Geometry QtPrinterDevice::MeasureGeometry(int index) const {
    Geometry g;
    if (index < 0) {
        g.dpi = PdfResolution;
        const QSize px = LocalePaper().sizePixels(PdfResolution);
        g.width = px.width();
        g.height = px.height();
    } else {
        QPrinter printer(QPrinterInfo::availablePrinters()[index], QPrinter::HighResolution);
        g.dpi = printer.resolution();
        const QPageLayout layout = printer.pageLayout();
        const QSize px = layout.pageSize().sizePixels(g.dpi);
        g.width = px.width();
        g.height = px.height();
        const QMarginsF m = layout.minimumMargins();
        // At 600 dpi one point is 600/72 ≈ 8.33 pixels, so a 12 pt margin becomes 100 pixels.
        const double perUnit = g.dpi / 72.0; // QPageLayout's default unit is the point
        g.offsetX = int(std::lround(m.left() * perUnit));
        g.offsetY = int(std::lround(m.top() * perUnit));
        if (g.dpi <= 0) throw EPrinter("Printer selected is not valid");
    }
    // Landscape swaps the page sides and swaps the left and top offsets with them.
    if (orientation_ == poLandscape) {
        std::swap(g.width, g.height);
        std::swap(g.offsetX, g.offsetY);
    }
    return g;
}

// During a job the resolution is the one fixed at BeginDoc. The other sizes are always read from
// the current printer.
int QtPrinterDevice::LogPixelsX() const { return job_ ? job_->geometry.dpi : CurrentGeometry().dpi; }
int QtPrinterDevice::LogPixelsY() const { return LogPixelsX(); }
int QtPrinterDevice::PhysicalWidth() const { return CurrentGeometry().width; }
int QtPrinterDevice::PhysicalHeight() const { return CurrentGeometry().height; }
int QtPrinterDevice::PhysicalOffsetX() const { return CurrentGeometry().offsetX; }
int QtPrinterDevice::PhysicalOffsetY() const { return CurrentGeometry().offsetY; }

const TextMetrics& QtPrinterDevice::Metrics() const { return SharedMetrics(); }

bool QtPrinterDevice::Printing() const { return job_ != nullptr; }

std::string QtPrinterDevice::EffectiveOutputFileName() const {
    if (!outputFileName_.empty()) return outputFileName_;
    const QString name = SafeFileStem(title_) + QStringLiteral(".pdf");
    return XdgDocumentsDir() + "/" + name.toStdString();
}

namespace {
void MakeParentFolder(const std::string& path) {
    const std::string folder = FolderPart(path);
    // Skips an empty folder and a one-character folder such as "/".
    if (folder.size() > 1) QDir().mkpath(QString::fromStdString(folder));
}

// path, or "stem (n).ext" with the first n from 2 whose file does not exist.
std::string UnusedFileName(const std::string& path) {
    // With "report.pdf" taken, the candidates are "report (2).pdf", then "report (3).pdf", and so
    // on.
    if (!FileExists(path)) return path;
    const std::string extension = FileExtension(path);
    const std::string stem = path.substr(0, path.size() - extension.size());
    for (int n = 2;; ++n) {
        const std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!FileExists(candidate)) return candidate;
    }
}
} // namespace

std::string QtPrinterDevice::PdfTarget() const {
    if (!outputFileName_.empty()) return outputFileName_;
    const std::string proposed = EffectiveOutputFileName();
    // A set chooser alone decides the file. Its "" makes the job write nothing.
    if (choosePdfFile) return choosePdfFile(proposed);
    return UnusedFileName(proposed);
}

void QtPrinterDevice::BeginDoc() {
    if (job_) throw EPrinter("Printing in progress");
    auto job = std::make_unique<Job>();
    // Captures the geometry now, so a later change of printer or orientation cannot alter the
    // running job's resolution or offsets.
    job->geometry = CurrentGeometry();
    const QPageLayout::Orientation orientation =
        orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QString title = QString::fromStdU16String(title_);
    const int index = SystemPrinterIndex();
    bool started = false;
    if (index < 0) {
        job->target = PdfTarget();
        // An empty target still renders the whole job, and EndDoc then discards the bytes.
        if (!job->target.empty()) MakeParentFolder(job->target);
        job->buffer.open(QIODevice::WriteOnly);
        job->writer = std::make_unique<QPdfWriter>(&job->buffer);
        job->writer->setResolution(PdfResolution);
        job->writer->setTitle(title);
        job->writer->setCreator(QStringLiteral("kinsgrove"));
        job->writer->setPageLayout(QPageLayout(LocalePaper(), orientation, QMarginsF()));
        started = job->painter.begin(job->writer.get());
    } else {
        job->printer = std::make_unique<QPrinter>(QPrinterInfo::availablePrinters()[index], QPrinter::HighResolution);
        job->printer->setDocName(title);
        job->printer->setCopyCount(copies_);
        job->printer->setPageOrientation(orientation);
        // With full page on, coordinates start at the paper's corner, which is why drawing adds
        // the printable offsets.
        job->printer->setFullPage(true);
        started = job->painter.begin(job->printer.get());
    }
    // On failure the new job and its devices are dropped and job_ stays empty, so a later BeginDoc
    // can try again.
    if (!started) throw EPrinter("Printer selected is not valid");
    job_ = std::move(job);
}

void QtPrinterDevice::NewPage() {
    if (!job_) return;
    if (job_->writer)
        job_->writer->newPage();
    else
        job_->printer->newPage();
}

void QtPrinterDevice::DrawPage(const DisplayList& page) {
    if (!job_) return;
    QPainter& p = job_->painter;
    p.save();
    // The page's origin is the printable area's corner; the device's is the paper's.
    const double scale = page.DpiX() > 0 ? double(job_->geometry.dpi) / page.DpiX() : 1;
    p.translate(job_->geometry.offsetX, job_->geometry.offsetY);
    p.scale(scale, scale);
    ReplayDisplayList(p, page);
    p.restore();
}

void QtPrinterDevice::DrawPageAt(const DisplayList& page, int x, int y, std::span<const std::uint32_t> ops) {
    if (!job_) return;
    QPainter& p = job_->painter;
    p.save();
    p.translate(job_->geometry.offsetX, job_->geometry.offsetY);
    // The clip is the paper minus twice the left and top offsets, so the right and bottom borders
    // are taken to equal them.
    p.setClipRect(QRect(0, 0, job_->geometry.width - 2 * job_->geometry.offsetX,
                        job_->geometry.height - 2 * job_->geometry.offsetY));
    p.translate(x, y);
    ReplayDisplayListOps(p, page, ops);
    p.restore();
}

void QtPrinterDevice::EndDoc() {
    if (!job_) return;
    // Moving the job out first leaves job_ empty even when the write below throws.
    std::unique_ptr<Job> job = std::move(job_);
    job->painter.end();
    if (job->writer) {
        job->writer.reset();
        job->buffer.close();
        // The buffer is the only place the PDF exists until now, so the target file changes only
        // in the write below.
        if (job->target.empty()) return; // the user chose no file
        const QByteArray& bytes = job->buffer.data();
        if (!WriteFileAtomic(job->target, std::string_view(bytes.constData(), std::size_t(bytes.size()))))
            throw EPrinter("Unable to write " + job->target);
    }
}

void QtPrinterDevice::Abort() {
    if (!job_) return;
    std::unique_ptr<Job> job = std::move(job_);
    // A system job is cancelled at the printer. A PDF job's buffer is simply dropped, so its
    // target file stays as it was.
    if (job->printer) job->printer->abort();
    if (job->painter.isActive()) job->painter.end();
}

QtPrinterDevice& InstallQtPrinter() {
    // One device serves the whole process, and each call installs that same object again.
    static QtPrinterDevice printer;
    SetPrinter(&printer);
    return printer;
}

void UninstallQtPrinter() {
    SetPrinter(nullptr);
    // Clears the measured fonts here, while the application still exists, rather than at static
    // destruction.
    SharedMetrics().Clear();
}
