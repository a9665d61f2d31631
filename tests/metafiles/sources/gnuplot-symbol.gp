# Greek and mathematical signs as gnuplot's enhanced text writes them: {/Symbol ...} is text in
# the Symbol face (in the default charset), its letters the Symbol encoding's codes (a is
# alpha, p is pi).
# The axes' labels in Times New Roman and Arial, the families a Windows author would have.
# The output file is the first argument (gnuplot -c).
set encoding utf8
set terminal emf color enhanced font "Arial,16" size 800,600
set output ARG1
set title "{/Symbol a}, {/Symbol b}, {/Symbol G}: e^{-{/Symbol a}x} sin({/Symbol w}x)"
set xlabel "x, от 0 до 2{/Symbol p}" font "Times New Roman,18"
set ylabel "{/Symbol D}y / {/Symbol D}x"
set key top right box
set xrange [0:2*pi]
set yrange [-1.2:1.2]
set xtics ("0" 0, "{/Symbol p}/2" pi/2, "{/Symbol p}" pi, "3{/Symbol p}/2" 3*pi/2, "2{/Symbol p}" 2*pi)
set label 1 "{/Symbol S l}_i = {/Symbol Q}" at 0.4,-0.9 font "Arial,20"
plot exp(-0.3*x)*sin(3*x) lw 3 lc rgb "#c03020" title "{/Symbol a} = 0.3, {/Symbol w} = 3", \
     exp(-0.6*x)*cos(2*x) lw 3 dt 2 lc rgb "#2050b0" title "{/Symbol a} = 0.6, {/Symbol w} = 2"
