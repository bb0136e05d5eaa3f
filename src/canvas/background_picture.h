#pragma once
// TBackgroundPicture: the background colour and the grid of the drawing area,
// kept as a picture in device pixels. A paint on screen lays it down in place
// of filling the background and stroking the grid again, while everything
// they show stays as it was: the size of the area, the device pixel ratio and
// the format of the target, the zoom and the scroll, the background colour
// (black or the chosen white), whether the grid shows, its tick and the
// ruler's unit and intervals. Any change paints it anew. Laid down, it gives
// the pixels of a paint from scratch, and it leaves the canvas's stroke as
// that paint leaves it.
//
// It is not used when printing or for the print preview, under backdrops
// (pictures of their own), through a painter with a transform or clip of its
// own, or on a target the grid's strips are not used on.
#include <QImage>
#include <cstdint>

class TBackgroundPicture {
public:
    // Frees the picture; the next paint draws the background anew.
    void drop() { FImage = QImage(); }
    bool holdsPicture() const { return !FImage.isNull(); }
    // How many pictures were painted so far.
    int picturesPainted() const { return FPainted; }
    // How many paints laid the picture down in place of painting.
    int picturesLaid() const { return FLaid; }

private:
    friend struct TBackgroundPictureAccess;
    QImage FImage;
    uint64_t FKey = 0;
    // How the steps left the canvas's stroke and the painter's opacity.
    bool FStrokeSet = false;
    uint32_t FStrokeColor = 0;
    float FThickness = 1.0f;
    int FDash = 0;
    bool FOpacitySet = false;
    double FOpacity = 1.0;
    int FPainted = 0;
    int FLaid = 0;
};
