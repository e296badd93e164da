#pragma once
// A list of pictures of one size (an image list the forms index), and the three
// sex symbols of the sex choosers: male, female, unknown, in item order.

#include <QObject>
#include <QPixmap>
#include <QVector>

class TImageList : public QObject {
    Q_OBJECT
public:
    TImageList(int width, int height, QObject* parent = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return int(images_.size()); }
    // Scaled to the list's size when it differs.
    void Add(const QPixmap& image);
    // A null picture for an index out of range.
    QPixmap Image(int index) const;

private:
    int width_;
    int height_;
    QVector<QPixmap> images_;
};

// 16 x 16 pictures of the male and female symbols and a question mark.
TImageList* CreateSexImageList(QObject* parent);
