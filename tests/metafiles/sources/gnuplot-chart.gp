# A chart as gnuplot's EMF terminal writes it: two panels, 2:1. Filled curves (one 40 %
# transparent), bars in hatch patterns, dashed and dotted lines, points, a key, Cyrillic
# titles, a turned y label and turned tick labels. The output file is the first argument (gnuplot -c).
set encoding utf8
set terminal emf color enhanced font "DejaVu Sans,14" size 1000,500
set output ARG1
set multiplot layout 1,2 title "Шароброс: очки по уровням"
set title "Кривые"
set xlabel "время, с"
set ylabel "скорость"
set key top right box
set grid
set xrange [0:10]
set yrange [-1.5:2]
set style fill transparent solid 0.6 noborder
plot sin(x)+0.5 with filledcurves y1=-1.5 lc rgb "#e04020" title "заливка 40 %", \
     cos(x) with lines lw 3 dt 2 lc rgb "#2040c0" title "штрих", \
     sin(x)*cos(x) with linespoints lw 2 pt 7 ps 1.2 dt 3 lc rgb "#208020" title "точки"
set title "Столбцы"
set xlabel ""
set ylabel "очки"
unset grid
set key top left
set style data histograms
set style histogram clustered gap 1
set style fill pattern 2 border lc rgb "black"
set xtics rotate by 45 right
set yrange [0:*]
set xrange [*:*]
$levels << EOD
"Театр"  50 30
"Ил-2"   80 45
"Пиво"   65 70
"Цирк"   40 55
"Ракета" 90 85
EOD
plot $levels using 2:xtic(1) lc rgb "#c03000" title "первая", \
     '' using 3 lc rgb "#0030c0" fs pattern 4 title "лучшая"
unset multiplot
