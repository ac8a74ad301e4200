#pragma once
// Where a view draws the world, in double precision: the pixel of a world point,
// the size of a pixel, and a key that changes whenever what the view shows
// moves (pan, zoom, rotation, a preset, a new window size) and only then. The
// curves a view shows are sampled for it from this. GUI thread to make; any
// thread to use.
#include <Graphic3d_Mat4d.hxx>
#include <V3d_View.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>

#include <array>

class ViewProjection {
public:
    ViewProjection() = default;  // shows nothing
    explicit ViewProjection(const Handle(V3d_View)& view);

    bool IsValid() const { return width_ > 0 && height_ > 0; }
    // The pixel of a world point: x to the right, y down, from the window's corner.
    gp_XY Pixel(const gp_XYZ& p) const
    {
        const double x = m_[0] * p.X() + m_[4] * p.Y() + m_[8] * p.Z() + m_[12];
        const double y = m_[1] * p.X() + m_[5] * p.Y() + m_[9] * p.Z() + m_[13];
        const double w = m_[3] * p.X() + m_[7] * p.Y() + m_[11] * p.Z() + m_[15];
        const double iw = w != 0. ? 1. / w : 0.;
        return gp_XY((x * iw + 1.) * 0.5 * width_, (1. - y * iw) * 0.5 * height_);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // World units a pixel spans at the camera's centre.
    double PixelSize() const { return pixel_; }
    // The world point at the middle of the view.
    const gp_XYZ& Centre() const { return centre_; }

    // Equal for two views of one camera showing the same thing at the same size.
    struct Key {
        std::array<double, 12> camera{};
        int width = 0, height = 0;
        bool operator==(const Key& o) const { return camera == o.camera && width == o.width && height == o.height; }
        bool operator!=(const Key& o) const { return !(*this == o); }
    };
    static Key KeyOf(const Handle(V3d_View)& view);
    const Key& GetKey() const { return key_; }
    // Both orthographic, looking the same way with the same up.
    bool LooksAsOrthographic(const ViewProjection& other) const;

private:
    double m_[16] = {};  // world to clip space, column-major
    int width_ = 0, height_ = 0;
    double pixel_ = 0.;
    gp_XYZ centre_;
    Key key_;
};
