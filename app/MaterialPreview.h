#pragma once
// A shaded sample of a material for the material dialog: a sphere lit from the
// upper left over a checkered floor, shaded in software from the material's
// ambient, diffuse, specular and emissive parts, its shininess and transparency,
// with the texture's image wrapped round it when there is one. It shows how the
// parameters relate; the view's own shading is the kernel's.
#include <QImage>
#include <QSize>

class VexlorMaterial;

QImage RenderMaterialPreview(const VexlorMaterial& material, const QImage& texture, QSize size);
