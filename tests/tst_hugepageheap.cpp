// The heap the program starts with: window images and other large blocks come
// from a part of it that may be backed by 2 MB pages.
#include "app/hugepageheap.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <cstdint>

namespace {

std::size_t markedAtStart = 0;

struct Mapping {
    QByteArray name;
    bool hugePageEligible = false;
};

// The mapping of this process that holds the given address, as the kernel reports it.
Mapping mappingOf(const void *address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    Mapping found;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype dash = fields.first().indexOf('-');
        if (dash > 0 && !fields.first().endsWith(':')) {
            if (inside)
                break;
            const std::uintptr_t from = fields.first().left(dash).toULongLong(nullptr, 16);
            const std::uintptr_t to = fields.first().mid(dash + 1).toULongLong(nullptr, 16);
            inside = from <= at && at < to;
            if (inside)
                found.name = fields.size() > 5 ? fields[5] : QByteArray();
        } else if (inside && fields.first() == "THPeligible:") {
            found.hugePageEligible = fields.value(1) == "1";
        }
    }
    return found;
}

bool hugePagesOffered()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

} // namespace

class TestHugePageHeap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowImagesComeFromTheMarkedHeap()
    {
        if (!hugePagesOffered())
            QSKIP("this system offers no 2 MB pages");
        QVERIFY2(markedAtStart >= (std::size_t(6) << 20), QByteArray::number(qulonglong(markedAtStart)));

        // A window image of 800 x 600 and one of 1600 x 1200: both far above
        // the size that would otherwise get a mapping of its own.
        for (const QSize size : {QSize(800, 600), QSize(1600, 1200)}) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            const Mapping mapping = mappingOf(image.constBits());
            QCOMPARE(mapping.name, QByteArray("[heap]"));
            QVERIFY(mapping.hugePageEligible);
        }
    }
};

int main(int argc, char *argv[])
{
    // First thing, as the program does.
    markedAtStart = backHeapWithHugePages();
    TestHugePageHeap test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hugepageheap.moc"
