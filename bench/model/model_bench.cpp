// Speed of the address model on one core: the text form of a house-with-flat
// address and the identifier put, through the interface as a client calls them.
// ZelLib is registered from the folder of this program and loaded as a client
// loads it.
//
//   build/bin/bench_model [--benchmark_repetitions=5]
//
// Time is nanoseconds per call; calls/s the calls per second.
#include "ZelLib_tlb.h"

#include "platform/com/class_registry.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdio>

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace ZelLib;

const QString kFullTemplate = u"%zip%co2%re2%ar2%ci2%ra2%se2%st2%ho2%rm2"_s;
const QString kAdrId = u"c643r34t001s0123h0000005f00012i004"_s;
const QString kOtherAdrId = u"c643r34t001s0456h0000017f00003i004"_s;

void Name(const IObjectsClassPtr& element, const QString& naim, const QString& attr, enShowMode mode)
{
    element.setNaim(naim);
    element.Attr().setNaim(attr);
    element.Attr().setShowMode(mode);
}

// Волгоградская обл., г. Заречный, ул. Ленина, д. 5 а, корп. 2, кв. 12
IAddressPtr HouseWithFlat()
{
    const IAddressPtr address = zel::create<Address>();
    address.setAdrId(kAdrId);
    Name(address.Country(), u"Россия"_s, {}, smNoPrint);
    Name(address.Region(), u"Волгоградская"_s, u"обл."_s, smAfterNaim);
    Name(address.City(), u"Заречный"_s, u"г."_s, smBeforeNaim);
    Name(address.Street(), u"Ленина"_s, u"ул."_s, smBeforeNaim);
    const IHomePtr home = address.Home();
    Name(home, u"5"_s, u"д."_s, smBeforeNaim);
    home.setLitera(u"А"_s);
    home.setLiteraType(ltLitera);
    home.setBuilding(u"2"_s);
    home.setBuildType(blCorpus);
    home.setZipCode(u"403000"_s);
    Name(address.Room(), u"12"_s, u"кв."_s, smBeforeNaim);
    return address;
}

// Calls per second beside the time per call.
void CountCalls(benchmark::State& state)
{
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GetFormatAddress(benchmark::State& state)
{
    const IAddressPtr address = HouseWithFlat();
    const QString separator = u", "_s;
    QString text;
    for (auto _ : state) {
        zel::check(address->GetFormatAddress(kFullTemplate, separator, fmtDefault, &text));
        benchmark::DoNotOptimize(text);
    }
    CountCalls(state);
    state.SetLabel(text.toStdString());
}
BENCHMARK(BM_GetFormatAddress);

// Two identifiers in turn, so that the unchanged-value shortcut never applies.
void BM_AdrIdPut(benchmark::State& state)
{
    const IAddressPtr address = HouseWithFlat();
    bool other = false;
    for (auto _ : state) {
        zel::check(address->put_AdrId(other ? kOtherAdrId : kAdrId));
        other = !other;
    }
    CountCalls(state);
}
BENCHMARK(BM_AdrIdPut);

// Registers ZelLib from the folder of this program in a registration file of
// its own, as the registration tool does for a client.
bool RegisterZelLib(const QTemporaryDir& folder)
{
    qputenv("ZEL_CLASS_REGISTRY", folder.filePath(u"classes.reg"_s).toLocal8Bit());
    const QString path = QFileInfo(zel::modulePath(reinterpret_cast<const void*>(&RegisterZelLib))).absolutePath() +
                         u"/libZelLib.so"_s;
    void* library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW);
    const auto registerServer = library ? reinterpret_cast<void (*)(zel::Status*)>(dlsym(library, "ZelRegisterServer")) : nullptr;
    zel::Status status = zel::Status::fail(QString::fromLocal8Bit(dlerror()));
    if (registerServer)
        registerServer(&status);
    if (status.succeeded())
        return true;
    std::fprintf(stderr, "Cannot register %s: %s\n", qPrintable(path), qPrintable(status.message()));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir registrationFolder;
    if (!RegisterZelLib(registrationFolder))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
