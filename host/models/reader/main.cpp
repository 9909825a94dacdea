// tavro-model-reader SECONDS MEMORY_MIB TEXTURE_PIXELS FILE
//
// Reads one model file and writes what the host needs of it (GeometryStream.h) to standard
// output, in a process of its own so that a reader that crashes, recurses too deep, runs too long
// or allocates too much fails that one file and not the host. Exit status 0 when the reply was
// written (geometry or the reason the file cannot be read), kOutOfMemory when an allocation
// failed; anything else is a crash.

#include "host/models/GeometryStream.h"
#include "host/models/reader/ModelReading.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_READER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_READER_SANITIZED 1
#endif
#endif

#ifdef TAVRO_READER_SANITIZED
// OGRE's image codec allocates pixels with malloc that OGRE's image frees with delete[], and what
// OGRE leaves standing when the reader ends is no leak.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0:detect_leaks=0";
}
#endif

namespace {

using namespace TAVRO::Host::Models;

constexpr int kOutOfMemory = 3;
constexpr int kUsage = 4;

struct Job {
    std::string path;
    ReaderLimits limits;
    std::vector<unsigned char> reply;
};

void OutOfMemory() {
    _exit(kOutOfMemory);
}

void* Read(void* argument) {
    Job& job = *static_cast<Job*>(argument);
    ModelGeometry geometry;
    std::string why;
    try {
        job.reply = ReadModelFile(job.path, job.limits, geometry, why)
                        ? WriteGeometryReply(geometry)
                        : WriteFailureReply(why);
    } catch (const std::exception& error) {
        job.reply = WriteFailureReply(std::string("the model reader failed: ") + error.what());
    }
    return nullptr;
}

void Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

bool WriteAll(const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return kUsage;
    }
    Job job;
    job.limits.seconds = std::strtod(argv[1], nullptr);
    job.limits.memoryMiB = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    job.limits.texturePixels = std::strtoull(argv[3], nullptr, 10);
    job.path = argv[4];
    if (!(job.limits.seconds > 0) || job.limits.memoryMiB == 0) {
        return kUsage;
    }
    std::set_new_handler(OutOfMemory);
    // The host also stops the reader at its time budget; the processor limit is the reader's own.
    Limit(RLIMIT_CPU, static_cast<rlim_t>(job.limits.seconds) + 1);
#ifndef TAVRO_READER_SANITIZED
    // A sanitized build reserves more address space than any limit allows; the host gives it the
    // sanitizer's limit on resident memory in its place.
    Limit(RLIMIT_AS, static_cast<rlim_t>(job.limits.memoryMiB) << 20);
#endif
    Limit(RLIMIT_CORE, 0);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kReaderStackBytes);
    pthread_t reader;
    if (pthread_create(&reader, &attributes, Read, &job) != 0) {
        _exit(kOutOfMemory);
    }
    pthread_join(reader, nullptr);
    // OGRE and Assimp are left as they stand: the process ends here.
    _exit(WriteAll(job.reply) ? 0 : kUsage);
}
