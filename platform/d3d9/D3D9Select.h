// Choosing the back end Direct3DCreate9 starts. The recording back end is the
// default and the automatic last resort; OpenGL is taken when selected here
// or with VLTR_D3D9=gl in the environment.
#pragma once

namespace platform::d3d9 {

enum class Backend { Recording, OpenGL };

void SelectBackend(Backend backend);
Backend SelectedBackend();

// Installs a back end for a scope and restores the previous one.
class ScopedBackend {
public:
    explicit ScopedBackend(Backend backend) : m_previous(SelectedBackend()) { SelectBackend(backend); }
    ~ScopedBackend() { SelectBackend(m_previous); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    Backend m_previous;
};

}  // namespace platform::d3d9
