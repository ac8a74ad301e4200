/*
 * Implements the curve test helpers: sampling curves at nine evenly spaced parameters, comparing
 * points with messages that print every coordinate, and writing an entity as XML then reading it
 * back into a new object made by class name. Both StoreEntity and LoadEntity register the classes
 * first, so either may be called first.
 */
#include "CurveTestKit.h"

#include <sstream>

#include <Precision.hxx>

#include "database/DbClassRegistry.h"
#include "support/XmlIO.h"

std::vector<gp_Pnt2d> SamplePoints2d(const Handle(Geom2d_Curve)& c)
{
    // An infinite range, as on an untrimmed line, is replaced by -3..3, so the samples stay finite
    // (with a step of 0.75).
    double f = c->FirstParameter(), l = c->LastParameter();
    if (Precision::IsInfinite(f) || Precision::IsInfinite(l)) {
        f = -3;
        l = 3;
    }
    std::vector<gp_Pnt2d> points;
    // i runs from 0 to 8 inclusive, so both ends are sampled.
    for (int i = 0; i <= 8; ++i)
        points.push_back(c->Value(f + (l - f) * i / 8));
    return points;
}

std::vector<gp_Pnt> SampleWorldPoints(const VexlorPlanarCurve& entity)
{
    std::vector<gp_Pnt> points;
    // The points come curve by curve, in the entity's curve order, each mapped from its plane to
    // the world.
    for (int i = 0; i < entity.GetCurveCount(); ++i)
        for (const gp_Pnt2d& p : SamplePoints2d(entity.GetCurve(i)))
            points.push_back(entity.ToWorld(p));
    return points;
}

namespace {
std::string Text(const gp_Pnt& p)
{
    std::ostringstream s;
    s << "(" << p.X() << ", " << p.Y() << ", " << p.Z() << ")";
    return s.str();
}
}  // namespace

::testing::AssertionResult SamePoint(const gp_Pnt& a, const gp_Pnt& b, double tol)
{
    if (a.Distance(b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(a) << " != " << Text(b);
}

::testing::AssertionResult SamePoints(const PointList& a, const PointList& b, double tol)
{
    // The whole of both lists goes into any failure message.
    std::ostringstream all;
    for (const auto& p : a)
        all << Text(p) << " ";
    all << "vs ";
    for (const auto& p : b)
        all << Text(p) << " ";
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ: " << all.str();
    // Points are compared by position in the list, not in any order.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Distance(b[i]) > tol)
            return ::testing::AssertionFailure() << "point " << i << " differs: " << all.str();
    return ::testing::AssertionSuccess();
}

std::string StoreEntity(VexlorDbObject& object)
{
    RegisterDbClasses();
    return StoreAsXml(object.GetClassName().toUtf8().constData(), [&](XmlIO& io) { object.Xmlize(io); }, false)
        .toStdString();
}

std::unique_ptr<VexlorDbObject> LoadEntity(const std::string& className, const std::string& xml)
{
    RegisterDbClasses();
    // Null when the registry does not know the class name.
    std::unique_ptr<VexlorDbObject> object = DbClassRegistry::CreateInstance(QString::fromStdString(className));
    if (!object)
        return nullptr;
    // Also null when the XML cannot be read into the object.
    if (!LoadFromXml(QByteArray::fromStdString(xml), className.c_str(), [&](XmlIO& io) { object->Xmlize(io); }))
        return nullptr;
    return object;
}
