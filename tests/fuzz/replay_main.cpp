// Replays a fuzzing corpus through the harness without a fuzzer, so that every normal test
// run (with any compiler) goes through the inputs that once found faults.
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QString root = QFile::decodeName(argv[i]);
        const QStringList files = QFileInfo(root).isDir()
            ? QDir(root).entryList(QDir::Files, QDir::Name)
            : QStringList { QString() };
        for (const QString& name : files) {
            QFile file(name.isEmpty() ? root : QDir(root).filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
