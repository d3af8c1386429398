#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The monitors post to the main thread's event loop: the tests need an
// application object for the whole run.
class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "watch_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QCoreApplication* m_app = nullptr;
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
