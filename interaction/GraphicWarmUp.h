#pragma once
// Makes, in small steps on the GUI thread while the program starts, what the first
// 3D view of the process would otherwise make in one long first frame: an OpenGL
// context on the shared graphic driver, the shader programs that draw lines and
// text, and the texture of the axis labels' font. They are made for a tiny window
// of its own outside the screen; the drawings' views share them through the
// driver, which the warm-up keeps in use (with its view, inactive once done) until
// it is destroyed. Does nothing unless Qt runs on an X display. GUI thread.
#include <QObject>

#include <memory>

class GraphicWarmUp : public QObject {
public:
    GraphicWarmUp();
    ~GraphicWarmUp() override;

    // Every step ran (or there was nothing to do, or it was stopped).
    bool Done() const;

    // Leaves the steps not yet run to the first drawing's view, which makes them
    // itself: run now, they would only delay its first frames. The driver stays
    // in use as after the last step.
    void Stop();

private:
    void Next(int delayMs = 0);
    bool Step();
    void Finish();

    struct Parts;
    std::unique_ptr<Parts> parts_;
    int step_ = 0;
};
