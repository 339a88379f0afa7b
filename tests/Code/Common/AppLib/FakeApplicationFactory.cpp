// The test program's CreateApplicationObject: what the installed factory
// makes. Apart from the fixtures, so a program with an application of its
// own can use them.
#include "FakeApplication.h"

namespace {

fakes::ApplicationFactory& Factory()
{
    static fakes::ApplicationFactory factory;
    return factory;
}

}  // namespace

NiApplication* CreateApplicationObject()
{
    return Factory() ? Factory()() : nullptr;
}

namespace fakes {

ScopedApplicationFactory::ScopedApplicationFactory(ApplicationFactory factory) { Factory() = std::move(factory); }
ScopedApplicationFactory::~ScopedApplicationFactory() { Factory() = nullptr; }

}  // namespace fakes
